
constructor {{__DELPHI_CLASS_NAME:ID_PAS__}}.Create(const connection: TPq7Connection);
begin
  inherited Create;
end;

function {{__DELPHI_CLASS_NAME:ID_PAS__}}.GetRecordSet(const where_phrase: string; var DataRecord: {{__DELPHI_CLASS_NAME:ID_PAS__}}RecordArray): Integer;
begin
  SetLength(DataRecord, 0);
  Result := 0;
end;

function {{__DELPHI_CLASS_NAME:ID_PAS__}}.DeleteRecords(const where_phrase: string): Integer;
begin
  Result := 0;
end;

function {{__DELPHI_CLASS_NAME:ID_PAS__}}.CreateRecord(const rec: {{__RECORD_DELPHI_NAME:ID_PAS__}}): Integer;
begin
  Result := 0;
end;

function {{__DELPHI_CLASS_NAME:ID_PAS__}}.UpdateRecord(const rec: {{__RECORD_DELPHI_NAME:ID_PAS__}}; const where_phrase: string): Integer;
begin
  Result := 0;
end;
