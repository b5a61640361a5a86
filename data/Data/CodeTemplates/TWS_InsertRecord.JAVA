// Web service client (Java): sends one new record of the table to the
// service. The identity column is filled by the server. ServiceSoap is the
// proxy class that the WSDL tool wrote for the service.
public class {{__JAVA_CLASS_NAME:ID_JAVA__}}InsertRecord
{
    public static int insert{{__JAVA_CLASS_NAME:ID_JAVA__}}Record(ServiceSoap service)
    {
        {{__TOLLERY_MEMBERS__}}
        return service.create{{__JAVA_CLASS_NAME:ID_JAVA__}}Record(sample_record);
    }
}
