-- Makes the view reachable under a name without blanks.
CREATE VIEW `{{__NEW_NAME__}}` AS
SELECT * FROM `{{__OLD_NAME__}}`;
