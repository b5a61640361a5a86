{{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t [VAR_NAME] = new {{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t();
{{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t sample_record = [VAR_NAME];
// Give every member its value (dates: valid 1 sends datetime, 0 the current time, -1 NULL):
