// Stand-ins of the list view and of the proxy types that wsdl.exe writes for
// a service: this head, then the tables' part (ServiceSoap_orders.cs, or one
// filled names/ServiceSoap_object.tpl per table of snippet_names.Xml).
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

