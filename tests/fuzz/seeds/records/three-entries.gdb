Track2
{
TIME=75.5
}
Track
{
TIME=90.0 // the lap
}
Open
{
TIME=60
DRIVER="Cy"
TIME=61
