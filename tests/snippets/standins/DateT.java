// Stand-in of the proxy's date record (Java client samples).
public class DateT
{
    private int valid;
    private Tm dateTime;
    public int getValid() { return valid; }
    public void setValid(int value) { valid = value; }
    public Tm getDateTime() { return dateTime; }
    public void setDateTime(Tm value) { dateTime = value; }
}
