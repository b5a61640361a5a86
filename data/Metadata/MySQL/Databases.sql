select SCHEMA_NAME as DATABASE_NAME, '' as OWNER
from INFORMATION_SCHEMA.SCHEMATA
where SCHEMA_NAME not in ('information_schema', 'mysql', 'performance_schema', 'sys')
order by SCHEMA_NAME, binary SCHEMA_NAME
