// Desktop program (Delphi): deletes the rows of the table that a WHERE
// phrase selects, through the Delphi wrapper of its generated data-access
// class. Pq7Tables is the wrapper unit of the generated library.
unit {{__NAKED_CLASS_NAME:ID_PAS__}}DelRecords;

interface

uses
  Pq7Tables;

function Delete{{__NAKED_CLASS_NAME:ID_PAS__}}Records(const connection: TPq7Connection; const where_phrase: string): Integer;

implementation

// Answers the number of rows deleted, or -1.
function Delete{{__NAKED_CLASS_NAME:ID_PAS__}}Records(const connection: TPq7Connection; const where_phrase: string): Integer;
var
  table: {{__DELPHI_CLASS_NAME:ID_PAS__}};
begin
  table := {{__DELPHI_CLASS_NAME:ID_PAS__}}.Create(connection);
  try
    Result := table.DeleteRecords(where_phrase);
  finally
    table.Free;
  end;
end;

end.
