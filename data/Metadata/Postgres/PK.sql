select k.table_catalog as "DATABASE_NAME", k.table_schema as "OWNER", k.table_name as "TABLE_NAME",
       k.constraint_name as "KEY_NAME", k.column_name as "COLUMN_NAME"
from information_schema.table_constraints c
join information_schema.key_column_usage k
  on k.constraint_catalog OPERATOR(pg_catalog.=) c.constraint_catalog
 and k.constraint_schema OPERATOR(pg_catalog.=) c.constraint_schema
 and k.constraint_name OPERATOR(pg_catalog.=) c.constraint_name
where c.constraint_type OPERATOR(pg_catalog.=) 'PRIMARY KEY'
  and c.table_catalog OPERATOR(pg_catalog.=) '{{__DB_NAME__}}'
  and c.table_schema OPERATOR(pg_catalog.=) pg_catalog.current_schema()
  and c.table_name OPERATOR(pg_catalog.=) '{{__TABLE_NAME__}}'
order by k.ordinal_position
