// Stand-in of the Delphi wrapper of the generated library, for the table
// Orders of the fixture document (Delphi desktop samples).
unit Pq7Tables;

{$mode delphi}

interface

type
  TPq7Connection = record
    db_string, user_id, password: string;
    client: Integer;
  end;

  TPq7Date = record
    valid: Integer;
    date_time: TDateTime;
  end;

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
