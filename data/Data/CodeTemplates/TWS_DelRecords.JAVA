// Web service client (Java): asks the service to delete the records of the
// table that a WHERE phrase selects. ServiceSoap is the proxy class that the
// WSDL tool wrote for the service.
public class {{__JAVA_CLASS_NAME:ID_JAVA__}}DelRecords
{
    // Answers the number of records deleted.
    public static int delete{{__JAVA_CLASS_NAME:ID_JAVA__}}Records(ServiceSoap service, String wherePhrase)
    {
        return service.delete{{__JAVA_CLASS_NAME:ID_JAVA__}}Records(wherePhrase);
    }
}
