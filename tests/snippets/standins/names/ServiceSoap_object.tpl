
public class {{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t
{
    public int iid;
    public string szname;
    public int iqty;
    public int if_;
}

public partial class ServiceSoap
{
    public {{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t[] Get{{__CLASS_NAME_DOTNET:ID_CS__}}RecordSet(string wherePhrase) { return new {{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t[0]; }
    public int Delete{{__CLASS_NAME_DOTNET:ID_CS__}}Records(string wherePhrase) { return 0; }
    public int Create{{__CLASS_NAME_DOTNET:ID_CS__}}Record({{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t record) { return 0; }
    public int Update{{__CLASS_NAME_DOTNET:ID_CS__}}Record({{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t record, string wherePhrase) { return 0; }
}
