// Stand-in of the proxy's record of the fixture table Orders (Java client
// samples): get/set (is for booleans) and the property names.
public class Orders
{
    private int orderId;
    private String customerName;
    private DateT orderDate;
    private float freight;
    private boolean shipped;
    private String shipCity;
    public int getIOrderID() { return orderId; }
    public void setIOrderID(int value) { orderId = value; }
    public String getSzCustomerName() { return customerName; }
    public void setSzCustomerName(String value) { customerName = value; }
    public DateT getDOrderDate() { return orderDate; }
    public void setDOrderDate(DateT value) { orderDate = value; }
    public float getFFreight() { return freight; }
    public void setFFreight(float value) { freight = value; }
    public boolean isBShipped() { return shipped; }
    public void setBShipped(boolean value) { shipped = value; }
    public String getSzShipCity() { return shipCity; }
    public void setSzShipCity(String value) { shipCity = value; }
}
