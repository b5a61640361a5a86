    public {{__JAVA_REC_NAME:ID_JAVA__}}[] get{{__JAVA_CLASS_NAME:ID_JAVA__}}RecordSet(String wherePhrase) { return new {{__JAVA_REC_NAME:ID_JAVA__}}[0]; }
    public int delete{{__JAVA_CLASS_NAME:ID_JAVA__}}Records(String wherePhrase) { return 0; }
    public int create{{__JAVA_CLASS_NAME:ID_JAVA__}}Record({{__JAVA_REC_NAME:ID_JAVA__}} record) { return 0; }
    public int update{{__JAVA_CLASS_NAME:ID_JAVA__}}Record({{__JAVA_REC_NAME:ID_JAVA__}} record, String wherePhrase) { return 0; }
