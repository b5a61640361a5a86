// Web service client (C#): reads the records of the table that a WHERE
// phrase selects from the service and shows them in a list view. ServiceSoap
// is the proxy class that wsdl.exe wrote for the service.
using System;
using System.Windows.Forms;

public static class {{__CLASS_NAME_DOTNET:ID_CS__}}GetRecordsSample
{
    // A date of the service as text; empty when the date is not set.
    static string dateToString(datet d)
    {
        if (d == null || d.valid != 1) return "";
        tm t = d.datetime;
        return new DateTime(t.tmyear, t.tmmon, t.tmmday, t.tmhour, t.tmmin, t.tmsec).ToString("yyyy-MM-dd HH:mm:ss");
    }

    // Answers the number of records shown.
    public static int Get{{__CLASS_NAME_DOTNET:ID_CS__}}Records(ListView lvData, string wherePhrase)
    {
        ServiceSoap service = new ServiceSoap();
        {{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t[] rs = service.Get{{__CLASS_NAME_DOTNET:ID_CS__}}RecordSet(wherePhrase);
        for (int i = 0; i < rs.Length; i++)
        {
            ListViewItem li = lvData.Items.Add((i + 1).ToString());
{{__CS_TABLE_FIELDS__}}
        }
        return rs.Length;
    }
}
