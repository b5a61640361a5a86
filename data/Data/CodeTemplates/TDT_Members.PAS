// Gives every member of the record its value before it is written
// (dates: valid 1 writes date_time, 0 the current time, -1 NULL).
procedure SetMembers(var [VAR_NAME]: {{__RECORD_DELPHI_NAME:ID_PAS__}});
begin
