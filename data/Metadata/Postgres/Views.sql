select table_catalog as "DATABASE_NAME", table_schema as "OWNER", table_name as "TABLE_NAME",
       check_option as "CHECK_OPTION", is_updatable as "IS_UPDATABLE"
from information_schema.views
where table_catalog OPERATOR(pg_catalog.=) '{{__DB_NAME__}}'
  and table_schema OPERATOR(pg_catalog.=) pg_catalog.current_schema()
order by table_name
