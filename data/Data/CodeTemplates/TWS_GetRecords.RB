<SourceLine>// Web service client (REALbasic): reads the records of the table that a</SourceLine>
<SourceLine>// WHERE phrase selects from the service and shows them in a list box.</SourceLine>
<SourceLine>// ServiceSoap is the proxy class of the service.</SourceLine>
<SourceLine>Function pq7DateTimeToRBDateTime(d As pq7_date_time) As String</SourceLine>
<SourceLine>  If d.valid <> 1 Then Return ""</SourceLine>
<SourceLine>  Dim t As New Date</SourceLine>
<SourceLine>  t.Year = d.date_time.tm_year</SourceLine>
<SourceLine>  t.Month = d.date_time.tm_mon</SourceLine>
<SourceLine>  t.Day = d.date_time.tm_mday</SourceLine>
<SourceLine>  t.Hour = d.date_time.tm_hour</SourceLine>
<SourceLine>  t.Minute = d.date_time.tm_min</SourceLine>
<SourceLine>  t.Second = d.date_time.tm_sec</SourceLine>
<SourceLine>  Return t.SQLDateTime</SourceLine>
<SourceLine>End Function</SourceLine>

<SourceLine>Function Get{{__RB_CLASS_NAME:ID_RB__}}Records(lvData As ListBox, wherePhrase As String) As Integer</SourceLine>
<SourceLine>  Dim service As New ServiceSoap</SourceLine>
<SourceLine>  Dim rs() As {{__RB_TABLE_REC_NAME:ID_RB__}}</SourceLine>
<SourceLine>  Dim i, r As Integer</SourceLine>
<SourceLine>  rs = service.Get{{__RB_CLASS_NAME:ID_RB__}}RecordSet(wherePhrase)</SourceLine>
<SourceLine>  For i = 0 To UBound(rs)</SourceLine>
<SourceLine>    lvData.AddRow Str(i + 1)</SourceLine>
<SourceLine>    r = lvData.LastIndex</SourceLine>
{{__RB_MEMBERS__}}
<SourceLine>  Next</SourceLine>
<SourceLine>  Return UBound(rs) + 1</SourceLine>
<SourceLine>End Function</SourceLine>
