<SourceLine>// Web service client (REALbasic): sends one new record of the table to the</SourceLine>
<SourceLine>// service. The identity column is filled by the server. ServiceSoap is the</SourceLine>
<SourceLine>// proxy class of the service.</SourceLine>
<SourceLine>Function Insert{{__RB_CLASS_NAME:ID_RB__}}Record() As Integer</SourceLine>
  {{__TOLLERY_MEMBERS__}}
<SourceLine>  Dim service As New ServiceSoap</SourceLine>
<SourceLine>  Return service.Create{{__RB_CLASS_NAME:ID_RB__}}Record(sample_record)</SourceLine>
<SourceLine>End Function</SourceLine>
