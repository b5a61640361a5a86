' Web service client (VB.NET): asks the service to delete the records of the
' table that a WHERE phrase selects. ServiceSoap is the proxy class that
' wsdl.exe wrote for the service.
Public Module {{__CLASS_NAME_DOTNET:ID_VB__}}DelRecordsSample

    ' Answers the number of records deleted.
    Public Function Delete{{__CLASS_NAME_DOTNET:ID_VB__}}Records(ByVal wherePhrase As String) As Integer
        Dim service As New ServiceSoap()
        Return service.Delete{{__CLASS_NAME_DOTNET:ID_VB__}}Records(wherePhrase)
    End Function

End Module
