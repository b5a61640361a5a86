// Stand-ins of the list view and of the proxy types that wsdl.exe writes for
// the sample service, for the table Orders of the fixture document: enough
// to compile the C# client samples.
using System.Collections.Generic;

namespace System.Windows.Forms
{
    public class ListViewItem
    {
        public string Text;
        public List<string> SubItems = new List<string>();
    }

    public class ListViewItemCollection
    {
        readonly List<ListViewItem> items = new List<ListViewItem>();

        public ListViewItem Add(string text)
        {
            ListViewItem item = new ListViewItem();
            item.Text = text;
            items.Add(item);
            return item;
        }
    }

    public class ListView
    {
        public ListViewItemCollection Items = new ListViewItemCollection();
    }
}

public class tm
{
    public int tmsec, tmmin, tmhour, tmmday, tmmon, tmyear;
}

public class datet
{
    public int valid;
    public tm datetime;
}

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
