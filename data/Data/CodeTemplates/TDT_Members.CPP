{{__RECORD_STRUCTURE_NAME:ID_C__}} [VAR_NAME];
memset(&[VAR_NAME], 0, sizeof [VAR_NAME]);
{{__RECORD_STRUCTURE_NAME:ID_C__}}* sample_record = &[VAR_NAME];
// Give every member its value (dates: valid 1 writes date_time, 0 the current time, -1 NULL):
