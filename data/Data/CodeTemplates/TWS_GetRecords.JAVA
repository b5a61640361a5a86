// Web service client (Java): reads the records of the table that a WHERE
// phrase selects from the service, one vector of texts per record.
// ServiceSoap is the proxy class that the WSDL tool wrote for the service.
import java.util.Vector;

public class {{__JAVA_CLASS_NAME:ID_JAVA__}}GetRecords
{
    // A date of the service as text; empty when the date is not set.
    static String dateTimeToString(DateT d)
    {
        if (d == null || d.getValid() != 1) return "";
        Tm t = d.getDateTime();
        return String.format("%04d-%02d-%02d %02d:%02d:%02d", t.getTmYear(), t.getTmMon(), t.getTmMday(),
                             t.getTmHour(), t.getTmMin(), t.getTmSec());
    }

    public static Vector<Vector<String>> get{{__JAVA_CLASS_NAME:ID_JAVA__}}Records(ServiceSoap service, String wherePhrase)
    {
        Vector<Vector<String>> rows = new Vector<Vector<String>>();
        for ({{__JAVA_REC_NAME:ID_JAVA__}} rec : service.get{{__JAVA_CLASS_NAME:ID_JAVA__}}RecordSet(wherePhrase))
        {
            Vector<String> r = new Vector<String>();
{{__JAVA_MEMBERS__}}
            rows.addElement(r);
        }
        return rows;
    }
}
