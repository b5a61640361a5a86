select name as DATABASE_NAME, 'dbo' as OWNER
from master..sysdatabases
where name not in ('master', 'model', 'tempdb', 'sybsystemdb', 'sybsystemprocs', 'sybsecurity')
order by name
