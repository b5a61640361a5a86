select name as DATABASE_NAME, 'dbo' as OWNER
from master.dbo.sysdatabases
where name not in ('master', 'model', 'msdb', 'tempdb')
order by name
