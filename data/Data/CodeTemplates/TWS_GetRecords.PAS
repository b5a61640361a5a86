// Web service client (Delphi): reads the records of the table that a WHERE
// phrase selects from the service and shows them in a list view.
// ServiceClient is the unit that the WSDL importer wrote for the service.
unit {{__NAKED_CLASS_NAME:ID_PAS__}}GetRecords;

interface

uses
  SysUtils, DateUtils, ComCtrls, ServiceClient;

function Get{{__NAKED_CLASS_NAME:ID_PAS__}}Records(lvData: TListView; const where_phrase: string): Integer;

implementation

// A date of the service as a TDateTime; 0 when the date is not set.
function ConvertDate(d: date_t): TDateTime;
begin
  Result := 0;
  if (d <> nil) and (d.valid = 1) then
    with d.date_time do
      Result := EncodeDateTime(tm_year, tm_mon, tm_mday, tm_hour, tm_min, tm_sec, 0);
end;

function Get{{__NAKED_CLASS_NAME:ID_PAS__}}Records(lvData: TListView; const where_phrase: string): Integer;
var
  rs: {{__WS_ARRAY_CLASSNAME:ID_PAS__}};
  li: TListItem;
  i: Integer;
begin
  rs := GetServiceSoap.Get{{__NAKED_CLASS_NAME:ID_PAS__}}RecordSet(where_phrase);
  for i := 0 to Length(rs) - 1 do
  begin
    li := lvData.Items.Add;
    li.Caption := IntToStr(i + 1);
{{__DELPHI_TABLE_FIELDS__}}
  end;
  Result := Length(rs);
end;

end.
