select datname as "DATABASE_NAME", '' as "OWNER"
from pg_catalog.pg_database
where not datistemplate and datallowconn
order by datname
