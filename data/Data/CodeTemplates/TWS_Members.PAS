// Gives every member of the record its value before it is sent
// (dates: valid 1 sends date_time, 0 the current time, -1 NULL).
procedure SetMembers([VAR_NAME]: {{__WS_STRUCT_NAME:ID_PAS__}});
begin
