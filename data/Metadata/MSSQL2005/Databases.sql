select name as DATABASE_NAME, 'dbo' as OWNER
from sys.databases
where database_id > 4
  and state_desc = 'ONLINE'
order by name
