{{__JAVA_REC_NAME:ID_JAVA__}} [VAR_NAME] = new {{__JAVA_REC_NAME:ID_JAVA__}}();
{{__JAVA_REC_NAME:ID_JAVA__}} sample_record = [VAR_NAME];
DateT dt = new DateT();
Tm tm = new Tm();
// Give every member its value (dates: valid 1 sends the time, 0 the current time, -1 NULL):
