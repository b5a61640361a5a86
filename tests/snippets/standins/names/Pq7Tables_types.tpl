
  {{__RECORD_DELPHI_NAME:ID_PAS__}} = record
    i_id: Integer;
    str_name: string;
    i_qty: Integer;
    i_f: Integer;
  end;

  {{__DELPHI_CLASS_NAME:ID_PAS__}}RecordArray = array of {{__RECORD_DELPHI_NAME:ID_PAS__}};

  {{__DELPHI_CLASS_NAME:ID_PAS__}} = class
  public
    constructor Create(const connection: TPq7Connection);
    function GetRecordSet(const where_phrase: string; var DataRecord: {{__DELPHI_CLASS_NAME:ID_PAS__}}RecordArray): Integer;
    function DeleteRecords(const where_phrase: string): Integer;
    function CreateRecord(const rec: {{__RECORD_DELPHI_NAME:ID_PAS__}}): Integer;
    function UpdateRecord(const rec: {{__RECORD_DELPHI_NAME:ID_PAS__}}; const where_phrase: string): Integer;
  end;
