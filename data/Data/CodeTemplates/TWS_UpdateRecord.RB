<SourceLine>// Web service client (REALbasic): sends one record of the table to the</SourceLine>
<SourceLine>// service, which writes it over the records that a WHERE phrase selects.</SourceLine>
<SourceLine>// ServiceSoap is the proxy class of the service.</SourceLine>
<SourceLine>Function Update{{__RB_CLASS_NAME:ID_RB__}}Record(wherePhrase As String) As Integer</SourceLine>
  {{__TOLLERY_MEMBERS__}}
<SourceLine>  Dim service As New ServiceSoap</SourceLine>
<SourceLine>  Return service.Update{{__RB_CLASS_NAME:ID_RB__}}Record(sample_record, wherePhrase)</SourceLine>
<SourceLine>End Function</SourceLine>
