// Web service client (Delphi): sends one record of the table to the
// service, which writes it over the records that a WHERE phrase selects.
// ServiceClient is the unit that the WSDL importer wrote for the service.
unit {{__NAKED_CLASS_NAME:ID_PAS__}}UpdateRecord;

interface

uses
  ServiceClient;

function Update{{__NAKED_CLASS_NAME:ID_PAS__}}Record(const where_phrase: string): Integer;

implementation

function Update{{__NAKED_CLASS_NAME:ID_PAS__}}Record(const where_phrase: string): Integer;
var
  sample_record: {{__WS_STRUCT_NAME:ID_PAS__}};

  {{__TOLLERY_MEMBERS__}}
  end;

begin
  sample_record := {{__WS_STRUCT_NAME:ID_PAS__}}.Create;
  try
    SetMembers(sample_record);
    Result := GetServiceSoap.Update{{__NAKED_CLASS_NAME:ID_PAS__}}Record(sample_record, where_phrase);
  finally
    sample_record.Free;
  end;
end;

end.
