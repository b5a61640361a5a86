// Web service client (Java): sends one record of the table to the service,
// which writes it over the records that a WHERE phrase selects. ServiceSoap
// is the proxy class that the WSDL tool wrote for the service.
public class {{__JAVA_CLASS_NAME:ID_JAVA__}}UpdateRecord
{
    public static int update{{__JAVA_CLASS_NAME:ID_JAVA__}}Record(ServiceSoap service, String wherePhrase)
    {
        {{__TOLLERY_MEMBERS__}}
        return service.update{{__JAVA_CLASS_NAME:ID_JAVA__}}Record(sample_record, wherePhrase);
    }
}
