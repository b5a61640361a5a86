// Desktop program (Delphi): writes one record over the rows of the table
// that a WHERE phrase selects, through the Delphi wrapper of its generated
// data-access class. Pq7Tables is the wrapper unit of the generated library.
unit {{__NAKED_CLASS_NAME:ID_PAS__}}UpdateRecord;

interface

uses
  SysUtils, Pq7Tables;

function Update{{__NAKED_CLASS_NAME:ID_PAS__}}Record(const connection: TPq7Connection; const where_phrase: string): Integer;

implementation

function Update{{__NAKED_CLASS_NAME:ID_PAS__}}Record(const connection: TPq7Connection; const where_phrase: string): Integer;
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
    Result := table.UpdateRecord(sample_record, where_phrase);
  finally
    table.Free;
  end;
end;

end.
