// Web service client (C#): sends one record of the table to the service,
// which writes it over the records that a WHERE phrase selects. ServiceSoap
// is the proxy class that wsdl.exe wrote for the service.
public static class {{__CLASS_NAME_DOTNET:ID_CS__}}UpdateRecordSample
{
    public static int Update{{__CLASS_NAME_DOTNET:ID_CS__}}Record(string wherePhrase)
    {
        {{__TOLLERY_MEMBERS__}}
        ServiceSoap service = new ServiceSoap();
        return service.Update{{__CLASS_NAME_DOTNET:ID_CS__}}Record(sample_record, wherePhrase);
    }
}
