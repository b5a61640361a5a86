// Stand-in of the unit the WSDL importer writes for the sample service, for
// the table Orders of the fixture document (Delphi client samples).
unit ServiceClient;

{$mode delphi}

interface

type
  tm = class
  public
    tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year: Integer;
  end;

  date_t = class
  public
    valid: Integer;
    date_time: tm;
  end;

  orders_t = class
  public
    i_OrderID: Integer;
    sz_CustomerName: string;
    d_OrderDate: date_t;
    f_Freight: Double;
    b_Shipped: Boolean;
    sz_Ship_City: string;
  end;

  COrdersArray = array of orders_t;

  IServiceSoap = interface
    function GetOrdersRecordSet(const where_phrase: string): COrdersArray;
    function DeleteOrdersRecords(const where_phrase: string): Integer;
    function CreateOrdersRecord(const rec: orders_t): Integer;
    function UpdateOrdersRecord(const rec: orders_t; const where_phrase: string): Integer;
  end;

function GetServiceSoap: IServiceSoap;

implementation

function GetServiceSoap: IServiceSoap;
begin
  Result := nil;
end;

end.
