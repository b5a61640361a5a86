// Web service client (C#): asks the service to delete the records of the
// table that a WHERE phrase selects. ServiceSoap is the proxy class that
// wsdl.exe wrote for the service.
public static class {{__CLASS_NAME_DOTNET:ID_CS__}}DelRecordsSample
{
    // Answers the number of records deleted.
    public static int Delete{{__CLASS_NAME_DOTNET:ID_CS__}}Records(string wherePhrase)
    {
        ServiceSoap service = new ServiceSoap();
        return service.Delete{{__CLASS_NAME_DOTNET:ID_CS__}}Records(wherePhrase);
    }
}
