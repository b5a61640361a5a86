// Desktop program (Delphi): adds one row to the table through the Delphi
// wrapper of its generated data-access class. The identity column is filled
// by the server. Pq7Tables is the wrapper unit of the generated library.
unit {{__NAKED_CLASS_NAME:ID_PAS__}}InsertRecord;

interface

uses
  SysUtils, Pq7Tables;

function Insert{{__NAKED_CLASS_NAME:ID_PAS__}}Record(const connection: TPq7Connection): Integer;

implementation

function Insert{{__NAKED_CLASS_NAME:ID_PAS__}}Record(const connection: TPq7Connection): Integer;
var
  table: {{__DELPHI_CLASS_NAME:ID_PAS__}};
  sample_record: {{__RECORD_DELPHI_NAME:ID_PAS__}};

  {{__TOLLERY_MEMBERS__}}
  end;

begin
  FillChar(sample_record, SizeOf(sample_record), 0);
  SetMembers(sample_record);
  table := {{__DELPHI_CLASS_NAME:ID_PAS__}}.Create(connection);
  try
    Result := table.CreateRecord(sample_record);
  finally
    table.Free;
  end;
end;

end.
