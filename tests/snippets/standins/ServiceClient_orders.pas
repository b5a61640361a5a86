// The types and the interface of the table Orders of snippet_orders.Xml,
// between ServiceClient_head.pas and ServiceClient_tail.pas.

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
