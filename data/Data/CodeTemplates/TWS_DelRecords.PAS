// Web service client (Delphi): asks the service to delete the records of
// the table that a WHERE phrase selects. ServiceClient is the unit that the
// WSDL importer wrote for the service.
unit {{__NAKED_CLASS_NAME:ID_PAS__}}DelRecords;

interface

uses
  ServiceClient;

function Delete{{__NAKED_CLASS_NAME:ID_PAS__}}Records(const where_phrase: string): Integer;

implementation

// Answers the number of records deleted.
function Delete{{__NAKED_CLASS_NAME:ID_PAS__}}Records(const where_phrase: string): Integer;
begin
  Result := GetServiceSoap.Delete{{__NAKED_CLASS_NAME:ID_PAS__}}Records(where_phrase);
end;

end.
