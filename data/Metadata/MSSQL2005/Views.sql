select db_name() as DATABASE_NAME, schema_name(v.schema_id) as OWNER, v.name as TABLE_NAME,
       case when v.with_check_option = 1 then 'CASCADE' else 'NONE' end as CHECK_OPTION,
       'NO' as IS_UPDATABLE
from sys.views v
where v.is_ms_shipped = 0
  and db_name() = '{{__DB_NAME__}}'
order by v.name
