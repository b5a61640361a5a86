// The proxy types of the table Orders of snippet_orders.Xml, after
// ServiceSoap_head.cs.
public class orderst
{
    public int iOrderID;
    public string szCustomerName;
    public datet dOrderDate;
    public float fFreight;
    public bool bShipped;
    public string szShipCity;
}

public class ServiceSoap
{
    public orderst[] GetOrdersRecordSet(string wherePhrase) { return new orderst[0]; }
    public int DeleteOrdersRecords(string wherePhrase) { return 0; }
    public int CreateOrdersRecord(orderst record) { return 0; }
    public int UpdateOrdersRecord(orderst record, string wherePhrase) { return 0; }
}
