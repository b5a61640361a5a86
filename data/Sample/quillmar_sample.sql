-- The sample database the program opens on its default ODBC data source.
CREATE TABLE Customers (
  CustomerID   VARCHAR(5) NOT NULL PRIMARY KEY,
  CompanyName  VARCHAR(40) NOT NULL,
  ContactName  VARCHAR(30),
  City         VARCHAR(15),
  Country      VARCHAR(15)
);
CREATE TABLE Employees (
  EmployeeID   INTEGER PRIMARY KEY AUTOINCREMENT,
  LastName     VARCHAR(20) NOT NULL,
  FirstName    VARCHAR(10) NOT NULL,
  BirthDate    DATETIME,
  Salary       DOUBLE,
  Active       BOOLEAN
);
CREATE TABLE Products (
  ProductID    INTEGER PRIMARY KEY AUTOINCREMENT,
  ProductName  VARCHAR(40) NOT NULL,
  UnitPrice    DECIMAL(10,2),
  UnitsInStock SMALLINT,
  Discontinued BOOLEAN NOT NULL DEFAULT 0,
  Picture      BLOB
);
CREATE TABLE Orders (
  OrderID      INTEGER PRIMARY KEY AUTOINCREMENT,
  CustomerID   VARCHAR(5) REFERENCES Customers(CustomerID),
  EmployeeID   INTEGER REFERENCES Employees(EmployeeID),
  OrderDate    DATETIME,
  Freight      DOUBLE
);
CREATE TABLE "Order Details" (
  OrderID      INTEGER NOT NULL REFERENCES Orders(OrderID),
  ProductID    INTEGER NOT NULL REFERENCES Products(ProductID),
  UnitPrice    DECIMAL(10,2) NOT NULL,
  Quantity     SMALLINT NOT NULL,
  Discount     REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (OrderID, ProductID)
);
CREATE VIEW "Sales Report" AS
  SELECT o.OrderID, c.CompanyName, o.OrderDate, SUM(d.UnitPrice * d.Quantity) AS Total
  FROM Orders o JOIN Customers c ON c.CustomerID = o.CustomerID
  JOIN "Order Details" d ON d.OrderID = o.OrderID
  GROUP BY o.OrderID, c.CompanyName, o.OrderDate;
CREATE VIEW CustomerCities AS SELECT CustomerID, CompanyName, City FROM Customers;

INSERT INTO Customers VALUES ('ALFKI', 'Alfreds Futterkiste', 'Maria Anders', 'Berlin', 'Germany');
INSERT INTO Customers VALUES ('BONAP', 'Bon app''', 'Laurence Lebihan', 'Marseille', 'France');
INSERT INTO Customers VALUES ('ERNSH', 'Ernst Handel', 'Roland Mendel', 'Graz', 'Austria');
INSERT INTO Employees (LastName, FirstName, BirthDate, Salary, Active) VALUES ('Davolio', 'Nancy', '1968-12-08 00:00:00', 3120.5, 1);
INSERT INTO Employees (LastName, FirstName, BirthDate, Salary, Active) VALUES ('Fuller', 'Andrew', '1952-02-19 00:00:00', 4800.0, 1);
INSERT INTO Products (ProductName, UnitPrice, UnitsInStock, Discontinued) VALUES ('Chai', 18.00, 39, 0);
INSERT INTO Products (ProductName, UnitPrice, UnitsInStock, Discontinued) VALUES ('Chang', 19.00, 17, 0);
INSERT INTO Products (ProductName, UnitPrice, UnitsInStock, Discontinued) VALUES ('Aniseed Syrup', 10.00, 13, 1);
INSERT INTO Orders (CustomerID, EmployeeID, OrderDate, Freight) VALUES ('ALFKI', 1, '2009-03-05 10:20:30', 32.38);
INSERT INTO Orders (CustomerID, EmployeeID, OrderDate, Freight) VALUES ('ERNSH', 2, '2009-04-11 08:00:00', 11.61);
INSERT INTO "Order Details" VALUES (1, 1, 18.00, 12, 0);
INSERT INTO "Order Details" VALUES (1, 2, 19.00, 10, 0.05);
INSERT INTO "Order Details" VALUES (2, 3, 10.00, 5, 0);
