// Stand-in of the proxy class of the sample service (Java client samples).
public class ServiceSoap
{
    public Orders[] getOrdersRecordSet(String wherePhrase) { return new Orders[0]; }
    public int deleteOrdersRecords(String wherePhrase) { return 0; }
    public int createOrdersRecord(Orders record) { return 0; }
    public int updateOrdersRecord(Orders record, String wherePhrase) { return 0; }
}
