// The wrapper of the table Orders of snippet_orders.Xml, after
// Pq7Tables_head.pas: its types, "implementation", its bodies and "end.".

  TOrders_Record = record
    i_OrderID: Integer;
    str_CustomerName: string;
    d_OrderDate: TPq7Date;
    f_Freight: Double;
    b_Shipped: Boolean;
    str_Ship_City: string;
  end;

  TOrdersRecordArray = array of TOrders_Record;

  TOrders = class
  public
    constructor Create(const connection: TPq7Connection);
    function GetRecordSet(const where_phrase: string; var DataRecord: TOrdersRecordArray): Integer;
    function DeleteRecords(const where_phrase: string): Integer;
    function CreateRecord(const rec: TOrders_Record): Integer;
    function UpdateRecord(const rec: TOrders_Record; const where_phrase: string): Integer;
  end;

implementation

constructor TOrders.Create(const connection: TPq7Connection);
begin
  inherited Create;
end;

function TOrders.GetRecordSet(const where_phrase: string; var DataRecord: TOrdersRecordArray): Integer;
begin
  SetLength(DataRecord, 0);
  Result := 0;
end;

function TOrders.DeleteRecords(const where_phrase: string): Integer;
begin
  Result := 0;
end;

function TOrders.CreateRecord(const rec: TOrders_Record): Integer;
begin
  Result := 0;
end;

function TOrders.UpdateRecord(const rec: TOrders_Record; const where_phrase: string): Integer;
begin
  Result := 0;
end;

end.
