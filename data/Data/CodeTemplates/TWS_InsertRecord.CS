// Web service client (C#): sends one new record of the table to the
// service. The identity column is filled by the server. ServiceSoap is the
// proxy class that wsdl.exe wrote for the service.
public static class {{__CLASS_NAME_DOTNET:ID_CS__}}InsertRecordSample
{
    public static int Insert{{__CLASS_NAME_DOTNET:ID_CS__}}Record()
    {
        {{__TOLLERY_MEMBERS__}}
        ServiceSoap service = new ServiceSoap();
        return service.Create{{__CLASS_NAME_DOTNET:ID_CS__}}Record(sample_record);
    }
}
