// Stand-in of the proxy's broken-down time (Java client samples).
public class Tm
{
    private int sec, min, hour, mday, mon, year;
    public int getTmSec() { return sec; }
    public int getTmMin() { return min; }
    public int getTmHour() { return hour; }
    public int getTmMday() { return mday; }
    public int getTmMon() { return mon; }
    public int getTmYear() { return year; }
    public void setTmSec(int value) { sec = value; }
    public void setTmMin(int value) { min = value; }
    public void setTmHour(int value) { hour = value; }
    public void setTmMday(int value) { mday = value; }
    public void setTmMon(int value) { mon = value; }
    public void setTmYear(int value) { year = value; }
}
