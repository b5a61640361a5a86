// Web service client (Delphi): sends one new record of the table to the
// service. The identity column is filled by the server. ServiceClient is the
// unit that the WSDL importer wrote for the service.
unit {{__NAKED_CLASS_NAME:ID_PAS__}}InsertRecord;

interface

uses
  ServiceClient;

function Insert{{__NAKED_CLASS_NAME:ID_PAS__}}Record: Integer;

implementation

function Insert{{__NAKED_CLASS_NAME:ID_PAS__}}Record: Integer;
var
  sample_record: {{__WS_STRUCT_NAME:ID_PAS__}};

  {{__TOLLERY_MEMBERS__}}
  end;

begin
  sample_record := {{__WS_STRUCT_NAME:ID_PAS__}}.Create;
  try
    SetMembers(sample_record);
    Result := GetServiceSoap.Create{{__NAKED_CLASS_NAME:ID_PAS__}}Record(sample_record);
  finally
    sample_record.Free;
  end;
end;

end.
