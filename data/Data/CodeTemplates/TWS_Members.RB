Dim [VAR_NAME] As New {{__RB_TABLE_REC_NAME:ID_RB__}}
Dim sample_record As {{__RB_TABLE_REC_NAME:ID_RB__}} = [VAR_NAME]
// Give every member its value (dates: valid 1 sends date_time, 0 the current time, -1 NULL):
