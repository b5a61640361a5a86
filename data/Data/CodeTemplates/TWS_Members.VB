Dim [VAR_NAME] As New {{__LOWERCASE_TABLE_NAME_DOTNET:ID_VB__}}t()
Dim sample_record As {{__LOWERCASE_TABLE_NAME_DOTNET:ID_VB__}}t = [VAR_NAME]
' Give every member its value (dates: valid 1 sends datetime, 0 the current time, -1 NULL):
