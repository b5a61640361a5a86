{{__WS_STRUCT_NAME:ID_C__}} [VAR_NAME];
memset(&[VAR_NAME], 0, sizeof [VAR_NAME]);
{{__WS_STRUCT_NAME:ID_C__}}* sample_record = &[VAR_NAME];
// Give every member its value; text members are pointers to the caller's text
// (dates: valid 1 sends date_time, 0 the current time, -1 NULL):
