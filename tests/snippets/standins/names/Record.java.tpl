// Stand-in of the proxy's record of one table of snippet_names.Xml.
public class {{__JAVA_REC_NAME:ID_JAVA__}}
{
    private int id;
    private String name;
    private int qty;
    private int f;
    public int getIId() { return id; }
    public void setIId(int value) { id = value; }
    public String getSzName() { return name; }
    public void setSzName(String value) { name = value; }
    public int getIQty() { return qty; }
    public void setIQty(int value) { qty = value; }
    public int getIF() { return f; }
    public void setIF(int value) { f = value; }
}
