<SourceLine>// Web service client (REALbasic): asks the service to delete the records</SourceLine>
<SourceLine>// of the table that a WHERE phrase selects. ServiceSoap is the proxy class</SourceLine>
<SourceLine>// of the service. Answers the number of records deleted.</SourceLine>
<SourceLine>Function Delete{{__RB_CLASS_NAME:ID_RB__}}Records(wherePhrase As String) As Integer</SourceLine>
<SourceLine>  Dim service As New ServiceSoap</SourceLine>
<SourceLine>  Return service.Delete{{__RB_CLASS_NAME:ID_RB__}}Records(wherePhrase)</SourceLine>
<SourceLine>End Function</SourceLine>
