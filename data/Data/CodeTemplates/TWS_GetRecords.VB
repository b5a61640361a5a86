' Web service client (VB.NET): reads the records of the table that a WHERE
' phrase selects from the service and shows them in a list view. ServiceSoap
' is the proxy class that wsdl.exe wrote for the service.
Imports System
Imports System.Windows.Forms

Public Module {{__CLASS_NAME_DOTNET:ID_VB__}}GetRecordsSample

    ' A date of the service as text; empty when the date is not set.
    Function dateToString(ByVal d As datet) As String
        If d Is Nothing OrElse d.valid <> 1 Then Return ""
        Dim t As tm = d.datetime
        Return New DateTime(t.tmyear, t.tmmon, t.tmmday, t.tmhour, t.tmmin, t.tmsec).ToString("yyyy-MM-dd HH:mm:ss")
    End Function

    ' Answers the number of records shown.
    Public Function Get{{__CLASS_NAME_DOTNET:ID_VB__}}Records(ByVal lvData As ListView, ByVal wherePhrase As String) As Integer
        Dim service As New ServiceSoap()
        Dim rs() As {{__LOWERCASE_TABLE_NAME_DOTNET:ID_VB__}}t = service.Get{{__CLASS_NAME_DOTNET:ID_VB__}}RecordSet(wherePhrase)
        Dim i As Integer = 0
        For Each r As {{__LOWERCASE_TABLE_NAME_DOTNET:ID_VB__}}t In rs
            i = i + 1
            Dim li As ListViewItem = lvData.Items.Add(i.ToString())
{{__VB_TABLE_FIELDS__}}
        Next
        Return rs.Length
    End Function

End Module
