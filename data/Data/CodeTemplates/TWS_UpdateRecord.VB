' Web service client (VB.NET): sends one record of the table to the service,
' which writes it over the records that a WHERE phrase selects. ServiceSoap
' is the proxy class that wsdl.exe wrote for the service.
Public Module {{__CLASS_NAME_DOTNET:ID_VB__}}UpdateRecordSample

    Public Function Update{{__CLASS_NAME_DOTNET:ID_VB__}}Record(ByVal wherePhrase As String) As Integer
        {{__TOLLERY_MEMBERS__}}
        Dim service As New ServiceSoap()
        Return service.Update{{__CLASS_NAME_DOTNET:ID_VB__}}Record(sample_record, wherePhrase)
    End Function

End Module
