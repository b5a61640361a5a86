' Web service client (VB.NET): sends one new record of the table to the
' service. The identity column is filled by the server. ServiceSoap is the
' proxy class that wsdl.exe wrote for the service.
Public Module {{__CLASS_NAME_DOTNET:ID_VB__}}InsertRecordSample

    Public Function Insert{{__CLASS_NAME_DOTNET:ID_VB__}}Record() As Integer
        {{__TOLLERY_MEMBERS__}}
        Dim service As New ServiceSoap()
        Return service.Create{{__CLASS_NAME_DOTNET:ID_VB__}}Record(sample_record)
    End Function

End Module
