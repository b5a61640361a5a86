// Desktop program (Delphi): reads the rows of the table through the Delphi
// wrapper of its generated data-access class and shows them in a list view.
// Pq7Tables is the wrapper unit of the generated library.
unit {{__NAKED_CLASS_NAME:ID_PAS__}}GetRecords;

interface

uses
  SysUtils, ComCtrls, Pq7Tables;

function Get{{__NAKED_CLASS_NAME:ID_PAS__}}Records(lvData: TListView; const connection: TPq7Connection): Integer;

implementation

function Get{{__NAKED_CLASS_NAME:ID_PAS__}}Records(lvData: TListView; const connection: TPq7Connection): Integer;
var
  table: {{__DELPHI_CLASS_NAME:ID_PAS__}};
  DataRecord: {{__DELPHI_CLASS_NAME:ID_PAS__}}RecordArray;
  li: TListItem;
  i: Integer;
begin
  table := {{__DELPHI_CLASS_NAME:ID_PAS__}}.Create(connection);
  try
    Result := table.GetRecordSet('', DataRecord);
    for i := 0 to Result - 1 do
    begin
      li := lvData.Items.Add;
      li.Caption := IntToStr(i + 1);
{{__DELPHI_DLL_MEMBERS_EX__}}
    end;
  finally
    table.Free;
  end;
end;

end.
